// The command classes of the procedure language. Each command is made from
// one line: Scan takes the argument text apart when the procedure is read,
// Execute expands its fields and acts when it runs.
#pragma once
#include "setuplib/SetupLib.h"
#include <memory>

class InstallCommand {
public:
  virtual ~InstallCommand() = default;
  // The label's name for a label, else empty.
  virtual std::string Label() const { return std::string(); }
  virtual void Scan(const std::string& arguments) { fields_ = SplitFields(arguments, Separators()); }
  virtual CommandResult Execute() = 0;

protected:
  virtual std::vector<std::string> Separators() const { return {}; }
  std::string Field(size_t i) const { return i < fields_.size() ? Expand(fields_[i]) : std::string(); }
  std::string RawField(size_t i) const { return i < fields_.size() ? fields_[i] : std::string(); }
  std::vector<std::string> fields_;
};

// The command of a keyword, or nullptr when the keyword names none.
std::unique_ptr<InstallCommand> MakeGeneralCommand(const std::string& keyword);
std::unique_ptr<InstallCommand> MakeFileCommand(const std::string& keyword);
std::unique_ptr<InstallCommand> MakeSystemCommand(const std::string& keyword);
std::unique_ptr<InstallCommand> MakeDialogCommand(const std::string& keyword);

// Sets a definition named by an expanded field.
void SetDefinition(const std::string& name, const std::string& value);
