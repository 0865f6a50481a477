// A shared library that is not a game library: it has no init entry.
extern "C" __attribute__((visibility("default"))) int morvek_probe_something_else() { return 1; }
