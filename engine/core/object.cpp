/*
 * Supplies the default object name, one shared empty string that outlives callers' references.
 */
#include "engine/core/object.h"

namespace engine {

const std::string& Object::name() const {
  static const std::string kEmpty;
  return kEmpty;
}

}  // namespace engine
