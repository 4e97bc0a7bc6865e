#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs body in a forked child and waits for it. Returns the child's exit
// code (body's result), or 128 + the signal number that ended it. The child
// leaves with _exit, so the parent's test framework never runs in it.
int RunInChild(const std::function<int()>& body);

// Starts body in a forked child without waiting; WaitForChild collects it
// with the same result as RunInChild.
int StartChild(const std::function<int()>& body);
int WaitForChild(int pid);

// Runs a program found on PATH with the given arguments, no shell; returns
// its exit code, 127 when it could not be started.
int RunProgram(const std::vector<std::string>& argv);
