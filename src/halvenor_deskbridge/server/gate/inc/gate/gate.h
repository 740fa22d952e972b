#pragma once
// The safety gate as one include: stop gate, guard, approval codes, input
// policy, folder limits, delete detection, focus guards, current folder.
#include "gate/approvals.h"
#include "gate/chords.h"
#include "gate/current_folder.h"
#include "gate/delete_detect.h"
#include "gate/focus.h"
#include "gate/folder_limits.h"
#include "gate/guard.h"
#include "gate/input_policy.h"
#include "gate/stop_gate.h"
