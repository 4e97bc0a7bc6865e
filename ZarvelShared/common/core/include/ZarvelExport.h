#pragma once

// Marks what libZarvelShared.so exports; everything else stays hidden so
// that two plug-ins loaded into one host never interpose each other.
#define ZARVEL_EXPORT __attribute__((visibility("default")))
