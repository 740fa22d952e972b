#pragma once
// The safety gate as one include: stop gate, guard, approval codes, input
// policy, folder limits, delete detection, focus guards, current folder.
#include "server/approvals.h"
#include "server/chords.h"
#include "server/current_folder.h"
#include "server/delete_detect.h"
#include "server/focus.h"
#include "server/folder_limits.h"
#include "server/guard.h"
#include "server/input_policy.h"
#include "server/stop_gate.h"
