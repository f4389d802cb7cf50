// A program built with the version section, as the Linux program is, for the tests to read
// and to edit with objcopy.
int main() { return 0; }
