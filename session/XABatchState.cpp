#include "session/XABatchState.h"

XABatchState& XABatchState::Instance() {
  static XABatchState state;
  return state;
}
