#pragma once

#include <exception>

#include "ZarvelExport.h"

// Thrown by value after a broken invariant has been logged. The entry
// points catch it as an exception of an unforeseen kind (1001).
class ZARVEL_EXPORT ZarvelException : public std::exception {
public:
    ZarvelException(int code, const char* file, long line) noexcept
        : m_code(code), m_file(file), m_line(line) {}
    ~ZarvelException() override;

    const char* what() const noexcept override;
    virtual const char* file() const noexcept { return m_file; }
    virtual long line() const noexcept { return m_line; }

    int m_code;          // an event code; read directly, there is no accessor
    const char* m_file;  // source file of the throw site, not owned
    long m_line;
};
