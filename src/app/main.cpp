// Placeholder entry point; the spine replaces it.
int main() { return 0; }
