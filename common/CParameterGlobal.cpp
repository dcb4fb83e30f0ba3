/*
 * Defines the instance pointer, which the destructor clears only when it points there.
 */
#include "common/CParameterGlobal.h"

CParameterGlobal* CParameterGlobal::instance = nullptr;

CParameterGlobal::CParameterGlobal() = default;

CParameterGlobal::~CParameterGlobal()
{
    if (instance == this) instance = nullptr;
}
