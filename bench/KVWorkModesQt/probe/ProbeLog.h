#pragma once

#include <string>

// What the frame probe measured, one line each ("name seconds", "note
// text" or "error text"), appended to the file KALVANE_BENCH_PROBE_LOG
// names. Every line is one write, so a line from another thread or a run
// that ends right after it is never cut.
namespace ProbeLog {

// Seconds on the wall clock, the clock the launching shell stamps the
// start with (KALVANE_BENCH_START, as bash's EPOCHREALTIME gives it).
double Now();
// The start stamp; the probe's load time when none was given.
double Start();

void Measured(const std::string& name, double seconds);
void Note(const std::string& text);
void Error(const std::string& text);

} // namespace ProbeLog
