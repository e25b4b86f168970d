// A library that stands in for one the program loads at its first use, under
// the same name, lacking every symbol of the real one: it loads, and nothing
// in it can be called.
extern "C" void verdanta_stub_library() {}
