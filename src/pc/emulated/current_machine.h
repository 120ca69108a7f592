// The machine that the program's pc.h calls reach while it runs.
#pragma once

#include "pc/emulated/machine.h"

namespace pc::emulated {

// Binds `machine` to pc.h for its lifetime.
class MachineBinding {
 public:
  explicit MachineBinding(Machine& machine);
  ~MachineBinding();
  MachineBinding(const MachineBinding&) = delete;
  MachineBinding& operator=(const MachineBinding&) = delete;

 private:
  Machine* previous_;
};

Machine& CurrentMachine();

}  // namespace pc::emulated
