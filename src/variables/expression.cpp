// Placeholder bodies until the unit is written.
#include "variables/expression.h"

#include "module/roku.h"
int32_t evaluate_expression(std::u16string) { throw EXPRESSION_ERROR("invalid"); }
