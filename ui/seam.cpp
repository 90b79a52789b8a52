/*
 * Finds hooks with only one side present from the marks Offer and Use leave in slots_, so ask
 * after all features have plugged in.
 */
#include "ui/seam.h"

namespace spx::ui {

std::vector<std::string> Seam::HooksNotOffered() const {
  std::vector<std::string> names;
  for (const auto& [name, slot] : slots_)
    if (slot.used && !slot.offered) names.push_back(name);
  return names;
}

std::vector<std::string> Seam::HooksNotUsed() const {
  std::vector<std::string> names;
  for (const auto& [name, slot] : slots_)
    if (slot.offered && !slot.used) names.push_back(name);
  return names;
}

}  // namespace spx::ui
