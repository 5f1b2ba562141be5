#pragma once

// Programs that race each other for one book: child processes that each get ready (open the book,
// drop to another user) one after the other, then act at the same moment.

#include <functional>
#include <vector>

namespace testfiles
{

// Starts count child processes in turn: child i runs prepare(i) and, once that returned true,
// lets the next one start; when all are ready they are released together and child i exits with
// act(i). Returns the exit statuses in order: 3 for a child whose prepare failed, -1 for one that
// ended on a signal. prepare may be empty.
std::vector<int> RunTogether(int count, const std::function<bool(int)>& prepare, const std::function<int(int)>& act);

} // namespace testfiles
