// The introspection text of an object of a served class.
#pragma once
#include <string>

#include "runtime/clientobj/class_definition.h"

namespace orvelix::clientobj {

std::string objectXml(const ClassDefinition& definition);

}  // namespace orvelix::clientobj
