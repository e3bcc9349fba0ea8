/*
 * Looks up keyword text by token ordinal.
 */
#include "DT_IntTokens.h"

std::string_view IntTokenToStr(TDatIntTokenTypes Token) {
  // Must come first: the array index below is unchecked.
  if (!IsValidOrdinal<TDatIntTokenTypes>(Token)) return {};
  return IntTokenStrs[static_cast<std::size_t>(Token)];
}
