// The leak checker of the sanitizer build ignores fontconfig's font cache, which lives as long
// as the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
