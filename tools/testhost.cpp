// Placeholder until the test host is written.
int main() { return 0; }
