// The sizes of a study that both programs accept, and the material letters. A study stored
// elsewhere with large counts is accepted as long as its tables fit in memory; one whose
// counts would need more (a malformed file, a mistyped count) is refused with a message that
// names the counts, before anything is allocated.
#pragma once

#include <string>

namespace ils {

// The material letter of m: the character with code 64 + m ("A" for 1, "Z" for 26, then
// "[", "\", ..., "`", "a" to "z", "{" to "~" and the characters of codes 127 to 255).
std::string materialLetter(int m);

// The material a typed key names in a study of `count` materials, or 0 when it names none.
// Up to 32 materials the letters are A to Z and "[" to "`", and a lower-case letter names the
// same material as its upper-case form; beyond 32, materials 33 to 58 are "a" to "z", so every
// key names the material whose letter it is.
int materialOfKey(char key, int count);

// Materials stop at the last character of the code page (code 255), so that every material
// has a letter of its own.
inline constexpr int kMaxMaterials = 255 - 64;

// Replicate results (materials x laboratories x replicates) a study may hold: the tables of a
// study this size, with duplicates, take some hundred megabytes.
inline constexpr long long kMaxStudyResults = 1000000;

// "" when a study of these counts can be held; otherwise what is wrong, naming the counts:
// more materials than there are letters, or more results than fit in memory. Counts below
// the ranges the programs need (at least 1 material and laboratory, 2 replicates) are each
// program's own test; here they count as 0.
std::string studySizeProblem(int matCount, int labCount, int repCount);

}  // namespace ils
