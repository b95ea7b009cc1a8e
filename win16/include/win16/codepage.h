// Code page 932 text: conversion at the edges, lead bytes, safe cuts, and CP932 literals.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace win16 {

// CP932 <-> UTF-8 (iconv "CP932"). Bytes that do not convert become '?' / U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// The first character of a UTF-8 text that code page 932 has no code for, as UTF-8 (a byte
// that is no UTF-8 as "\xNN"); nothing when the whole text converts unchanged.
std::optional<std::string> FirstUnmappable(std::string_view utf8);
// How a character that code page 932 cannot hold is named in a CP932 text: "U+2615".
std::string CodePointName(std::string_view utf8Character);

// True for the first byte of a two-byte CP932 character (0x81-0x9F, 0xE0-0xFC).
bool IsLeadByte(unsigned char c);

// Length of the longest prefix of text that has at most maxBytes bytes and ends on a
// character boundary.
std::size_t Cp932CutLength(std::string_view text, std::size_t maxBytes);

// A CP932 literal written in UTF-8 source: SJ("終了") yields a NUL-terminated CP932 text
// that lives as long as the process.
const char* Cp932Literal(const char* utf8);
#define SJ(utf8) (::win16::Cp932Literal(utf8))

// A file name given through the API (CP932, backslashes allowed) as a path for the system.
std::string SystemPath(std::string_view cp932Name);

} // namespace win16
