/* "列数" in a comment is allowed, and so is the escaped quote below. */
inline const char* kQuoted = "a \" quote"; inline const char* kText = "列数";
