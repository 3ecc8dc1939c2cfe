// handlers: communication, word, string, status and teach requests.
#pragma once

struct ROKU;

void handle_communication(ROKU &roku);
void handle_word_by_type(ROKU &roku);
void handle_word_by_class(ROKU &roku);
void handle_string(ROKU &roku);
void handle_status(ROKU &roku);
void handle_teach(ROKU &roku);
