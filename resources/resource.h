// Identifiers of the plug-in's resources.
#pragma once

#define VS_VERSION_INFO_ID 1

#define IDD_PROGRESS 102
#define IDC_PROGRESS_PATH 1000
#define IDC_PROGRESS_TOTALS 1001
