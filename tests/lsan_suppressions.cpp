// LeakSanitizer's suppressions for this test program (built in only with AddressSanitizer). Each
// names a library that is not the program's, what it leaks and why that is no fault of ours.
#if defined(__SANITIZE_ADDRESS__)

extern "C" const char* __lsan_default_suppressions() {
  return
      // fontconfig 2.14 loses one 256-byte block (and a 32-byte one it points to) while it parses
      // its configuration files, once per process, when the toolkit first asks it for fonts.
      // Allocated and dropped inside libfontconfig; no pointer of ours is involved.
      "leak:libfontconfig.so\n";
}

#endif
