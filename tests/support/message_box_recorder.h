// Kept so that tests written against this path still compile: the recorder
// is the host model's (tools/host_model/message_boxes.h), which new tests
// include directly.
#pragma once

#include "tools/host_model/message_boxes.h"
