// Where a feature plugs into the program. Every feature folder has one
// function, `void PlugIn(ui::Seam&)` in the folder's namespace
// (<folder>/plug_in.cpp), which the program calls once at its start in the
// order of the folder list (SPINAX_LAYERS in CMakeLists.txt): there the
// feature builds itself from the program's services and declares what it
// adds: its browse keys, its screens with their key-bar rows and help
// pages, the hooks it offers and the hooks it uses. Features never include
// each other; they meet only through hooks, which are named (the name
// starts with the offering folder's) and typed (the signature, spelled the
// same in both folders, is checked when the two meet).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "base/settings.h"
#include "base/state.h"
#include "platform/machine.h"
#include "platform/printer.h"
#include "store/collection.h"
#include "store/dictionary.h"
#include "store/family_table.h"
#include "store/info_files.h"
#include "store/jump_index.h"
#include "store/list_file.h"
#include "ui/command_line.h"
#include "ui/feature.h"
#include "ui/hook.h"
#include "ui/record_card.h"
#include "ui/screens.h"
#include "ui/ui.h"

namespace spx::ui {

// The program's shared services, which a feature takes what it needs from.
struct Services {
  platform::Machine& machine;
  base::State& state;
  Ui& ui;
  RecordCard& card;
  store::Collection& collection;
  store::InfoFiles& info;
  store::JumpIndex& jump_index;
  store::FamilyTable& families;
  store::Dictionary& dictionary;
  store::ListFile& list_file;  // the list screen's, printed and exported from
  base::ConfigRecord& config;
  // The start of outside programs, the program's at the moment of the call.
  RunDosShellFn& run_dos_shell;
  platform::Printer& printer;  // the machine's, as the BIOS status byte tells it
};

class Seam;
using PlugInFunction = void (*)(Seam&);
// The features of one program, in the order they are plugged in.
using FeatureList = std::vector<PlugInFunction>;

class Seam {
 public:
  explicit Seam(Services services) : services_(services) {}
  Seam(const Seam&) = delete;
  Seam& operator=(const Seam&) = delete;

  Services& services() { return services_; }

  // Keeps an object of a feature for the run.
  template <typename T>
  T& Keep(std::shared_ptr<T> object) {
    T& kept = *object;
    kept_.push_back(std::move(object));
    return kept;
  }
  // Keeps a browse feature for the run and puts it on its browse keys (a
  // key bound before goes to the new one).
  template <typename F>
  F& AddBrowseFeature(std::unique_ptr<F> feature, const std::vector<uint8_t>& keys) {
    F& f = *feature;
    for (uint8_t k : keys) browse_keys_[k] = &f;
    Keep(std::shared_ptr<F>(std::move(feature)));
    return f;
  }
  Feature* FeatureFor(uint8_t key) const { return browse_keys_[key]; }

  // A screen of the feature: its number, help page and key bar.
  void DeclareScreen(ScreenDeclaration screen) { services_.ui.screens().Declare(std::move(screen)); }

  // The feature's own function for the others to call by `name`.
  template <typename Signature>
  void Offer(const std::string& name, std::function<Signature> function) {
    Slot& slot = SlotFor<Signature>(name);
    if (slot.offered) throw std::logic_error("hook offered twice: " + name);
    slot.offered = true;
    *std::static_pointer_cast<std::function<Signature>>(slot.function) = std::move(function);
  }
  // Another feature's function by `name`: into `hook` (a member the
  // feature keeps), or as a hook of its own.
  template <typename Signature>
  void Use(const std::string& name, Hook<Signature>& hook) {
    Slot& slot = SlotFor<Signature>(name);
    slot.used = true;
    hook = Hook<Signature>(std::static_pointer_cast<std::function<Signature>>(slot.function));
  }
  template <typename Signature>
  Hook<Signature> Use(const std::string& name) {
    Hook<Signature> hook;
    Use(name, hook);
    return hook;
  }
  // The hooks a feature uses that none offers, and those offered that none
  // uses: both empty in a program whose features all meet.
  std::vector<std::string> HooksNotOffered() const;
  std::vector<std::string> HooksNotUsed() const;

 private:
  struct Slot {
    std::type_index type;
    std::shared_ptr<void> function;
    bool offered = false;
    bool used = false;
  };
  template <typename Signature>
  Slot& SlotFor(const std::string& name) {
    auto it = slots_.find(name);
    if (it == slots_.end())
      it = slots_.emplace(name, Slot{typeid(Signature), std::make_shared<std::function<Signature>>()}).first;
    if (it->second.type != std::type_index(typeid(Signature)))
      throw std::logic_error("hook used with another signature: " + name);
    return it->second;
  }

  Services services_;
  std::vector<std::shared_ptr<void>> kept_;
  std::array<Feature*, 256> browse_keys_{};
  std::map<std::string, Slot> slots_;
};

}  // namespace spx::ui
