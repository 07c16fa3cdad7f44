// Yes/no questions, the "PLEASE WAIT" notice and the keyboard entries of both programs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/console/console.h"
#include "common/kit/number_text.h"

namespace ils {

// Prints the question and " (Y or N) -> ", waits for Y or N (any case; other keys beep),
// echoes it in upper case and returns -1 for yes, 0 for no. No line end is printed.
int16_t askYesNo(Console& con, std::string_view question);

// Clears the screen and prints "PLEASE WAIT" at row 4, column 10, ending the line.
void showPleaseWait(Console& con);

// After a message: an empty line, "Touch any key to continue.", a key, then a clear screen.
void touchAnyKeyToContinue(Console& con);

// Reads one typed line with echo at the cursor: printable keys are added (up to 255
// characters), Backspace removes the last one, Enter ends the line. Other keys beep.
// The cursor then moves to the next line, or stays after the text when `sameLine`.
std::string editLine(Console& con, bool sameLine = false);
// The same, where `accept` decides whether a printable key may join the text typed so far
// (it gets the text with the key added); a refused key beeps.
std::string editLine(Console& con, bool sameLine,
                     const std::function<bool(const std::string&)>& accept);

// Whole line: prints the prompt, returns the line exactly as typed.
std::string readLine(Console& con, std::string_view prompt, bool sameLine = false);
// Text entry: prints the prompt, trims blanks, a leading quote keeps everything up to the next
// quote; an unquoted comma is refused with "Redo from start" and the prompt again.
std::string readText(Console& con, std::string_view prompt, bool sameLine = false);
// Number entry for a 16-bit whole number, a 32-bit or a 64-bit float; refused entries get
// "Redo from start" and the prompt again. An empty line gives 0.
double readNumber(Console& con, std::string_view prompt, NumType type, bool sameLine = false);
inline int16_t readInt(Console& con, std::string_view prompt, bool sameLine = false) {
  return static_cast<int16_t>(readNumber(con, prompt, NumType::Int16, sameLine));
}

// The text without the blanks before and after it.
std::string trimBlanks(std::string_view s);

// The text entry's rules on a typed line: nullopt when the line must be refused.
std::optional<std::string> parseTextEntry(std::string_view line);

// Prints a number in the free format followed by one blank (" 12.5 "), with the line rule.
void printNum(Console& con, int v);
void printNum(Console& con, float v);
void printNum(Console& con, double v);

}  // namespace ils
