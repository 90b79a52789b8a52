#include "tests/probe/probe_feature.h"

#include "ui/dialog_frame.h"

namespace spx::probe {

ui::AfterFeature ProbeFeature::OnBrowseKey(uint8_t) {
  ++presses;
  const ui::ScreenScope shown(ui_, kProbeScreen);
  ui_.WaitKey(true);
  return ui::AfterFeature::kShowRecord;
}

}  // namespace spx::probe
