#pragma once

#include <string>

// Salted one-way password hashes through the system's crypt library: yescrypt, or SHA-512 where
// yescrypt is not available. A stored hash never gives the password back.

// The hash of the password with a fresh random salt; empty when no hash could be made.
std::string HashPassword(const std::string& password);
// True when the password hashes to the stored hash (compared in constant time).
bool VerifyPassword(const std::string& password, const std::string& hash);
// True when the text is a hash of the kinds HashPassword makes, so that callers can tell it
// from older stored forms.
bool IsPasswordHash(const std::string& text);
