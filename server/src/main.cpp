#include <cstdio>
int main() { std::puts("kavrel-server: not built yet"); return 1; }
