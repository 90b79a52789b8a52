#include "store/plant_record.h"

namespace spx::store {

PlantRecord PlantRecord::Decode(const uint8_t* p) {
  PlantRecord r;
  r.NAME.Decode(p + 0);
  r.SPEC.Decode(p + 26);
  r.KARTE = p[52];
  r.ORT1 = p[53];
  r.ORT2 = p[54];
  r.ORT3.Decode(p + 55);
  r.ORT4.Decode(p + 58);
  r.SCHALE.Decode(p + 61);
  r.IDENT = base::GetLe16(p + 64);
  return r;
}

void PlantRecord::Encode(uint8_t* p) const {
  NAME.Encode(p + 0);
  SPEC.Encode(p + 26);
  p[52] = KARTE;
  p[53] = ORT1;
  p[54] = ORT2;
  ORT3.Encode(p + 55);
  ORT4.Encode(p + 58);
  SCHALE.Encode(p + 61);
  base::PutLe16(p + 64, IDENT);
}

std::array<uint8_t, PlantRecord::kSize> PlantRecord::Bytes() const {
  std::array<uint8_t, kSize> b{};
  Encode(b.data());
  return b;
}

}  // namespace spx::store
