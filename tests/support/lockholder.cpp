// Another program that has a log book open: takes the lock beside BOOK, prints "ready" (or
// "refused") and holds the lock until its input ends or it is killed.
//
// lockholder BOOK

#include "model/booklock.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lockholder BOOK\n");
        return 2;
    }
    CBookLock lock;
    LockHolder holder;
    const bool taken = lock.Acquire(argv[1], false, holder) == CBookLock::Outcome::Taken;
    const char* answer = taken ? "ready\n" : "refused\n";
    if (::write(STDOUT_FILENO, answer, taken ? 6 : 8) < 0) {
        return 2;
    }
    char rest = 0;
    while (::read(STDIN_FILENO, &rest, 1) > 0) {
    }
    return taken ? 0 : 1;
}
