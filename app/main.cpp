#include <cstdio>

// The application shell is not built yet: the program only names itself.
int main()
{
    std::puts("Station Suite " STATION_VERSION);
    return 0;
}
