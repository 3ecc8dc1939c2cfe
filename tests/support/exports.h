// exports: the engine's exported functions called as a host calls them, on blocks the host
// allocates with malloc and the engine takes over.
#pragma once
#include <string>

// A malloc'd copy of bytes (one spare byte, so that empty bytes are a block too).
char *host_block(const std::string &bytes);
// load of the ghost's directory: the engine's result.
int load_directory(const std::string &dir);
// The reply bytes of request, or "(null)" for a null reply; len_out, when given, gets *len.
std::string request_bytes(const std::string &bytes, long *len_out = nullptr);
