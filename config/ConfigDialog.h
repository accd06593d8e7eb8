// The configuration sheet of the program.
#pragma once

struct AppConfig;

// Runs the configuration sheet on the record (null: the global one) and
// applies it on OK.
void RunConfigDialog(AppConfig* config);
