// Only ASCII literals: nothing to report here.
inline const char* kTab = "\t";
