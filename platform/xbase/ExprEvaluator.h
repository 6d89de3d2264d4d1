#pragma once
// Evaluates a compiled tree against one record. Character values are views into the record,
// the tree's literals or the scratch space from `at` on (at most nodes[i].scratch bytes of it).

#include "ExprTree.h"

#include <string_view>

namespace xbase
{

std::string_view evalCharacters(const ExprTree &tree, std::size_t node, const ExprRecord &record,
                                char *at);
double evalNumber(const ExprTree &tree, std::size_t node, const ExprRecord &record, char *at);
bool evalLogical(const ExprTree &tree, std::size_t node, const ExprRecord &record, char *at);

} // namespace xbase
