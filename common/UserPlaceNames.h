#pragma once
// Names of the country and province indexes of a user record; an index
// outside a table gives the empty text.

#include <cstdint>

constexpr unsigned kCountryCount = 77;
constexpr unsigned kProvinceCount = 35;

const char16_t* countryName(unsigned index);
const char16_t* provinceName(unsigned index);
