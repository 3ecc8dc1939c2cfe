// dispatch: one request from bytes to reply bytes: parse, choose the handler, build, trace.
#pragma once
#include <string>

struct ROKU;

void dispatch(ROKU &roku, const std::string &request, std::string &reply);
void test_talk(ROKU &roku);
