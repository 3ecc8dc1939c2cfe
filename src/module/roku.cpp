#include "module/roku.h"

ROKU &roku() {
  static ROKU engine;
  return engine;
}

int load(char *, long) { return 0; }
char *request(char *, long *) { return nullptr; }
int unload(void) { return 1; }
