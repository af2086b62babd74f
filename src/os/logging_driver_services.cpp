#include "os/logging_driver_services.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tarvo {

namespace {

// The status byte of a reply: the first byte of a 4-byte reply, byte 12 of a
// 16-byte one (the MTK driver's reply blocks); other replies carry none.
std::optional<uint8_t> replyStatus(std::span<const uint8_t> output) {
  if (output.size() == 4) return output[0];
  if (output.size() == 16) return output[12];
  return std::nullopt;
}

class LoggingDriverDevice : public DriverDevice {
 public:
  LoggingDriverDevice(std::unique_ptr<DriverDevice> inner, std::string name, CommandLog& log)
      : inner_(std::move(inner)), name_(std::move(name)), log_(log) {}

  bool request(uint32_t code, std::span<uint8_t> input, std::span<uint8_t> output, std::span<uint8_t> target,
               uint32_t* returned) override {
    // The request block as sent: the driver may write answers into it.
    const std::span<const uint8_t> head(input.data(), std::min(input.size(), kLoggedRequestBytes));
    CommandLogLine line;
    line.path = "mtk";
    line.drive = name_;
    const std::array<uint8_t, 4> codeBytes{uint8_t(code >> 24), uint8_t(code >> 16), uint8_t(code >> 8),
                                           uint8_t(code)};
    line.command = hexBytes(codeBytes) + ":" + (head.empty() ? std::string("-") : hexBytes(head));
    line.kindLength = 8;  // the control code
    const double start = CommandLog::clockSeconds();
    const bool accepted = inner_->request(code, input, output, target, returned);
    line.seconds = CommandLog::clockSeconds() - start;
    const size_t back = output.size() + target.size();
    line.direction = back ? "in" : input.empty() ? "none" : "out";
    line.length = uint32_t(back ? back : input.size());
    line.outcome = accepted ? LoggedOutcome::Good : LoggedOutcome::OsError;
    if (accepted) line.status = replyStatus(output);
    log_.write(line);
    return accepted;
  }

 private:
  std::unique_ptr<DriverDevice> inner_;
  std::string name_;
  CommandLog& log_;
};

class LoggingDriverServices : public DriverServices {
 public:
  LoggingDriverServices(DriverServices& inner, CommandLog& log) : inner_(inner), log_(log) {}

  std::string tempPath() override { return inner_.tempPath(); }
  std::string windowsDirectory() override { return inner_.windowsDirectory(); }
  std::string systemDirectory() override { return inner_.systemDirectory(); }
  bool writeFile(const std::string& path, std::span<const uint8_t> bytes) override {
    return inner_.writeFile(path, bytes);
  }
  uint32_t fileAttributes(const std::string& path) override { return inner_.fileAttributes(path); }
  bool setFileAttributes(const std::string& path, uint32_t attributes) override {
    return inner_.setFileAttributes(path, attributes);
  }
  bool deleteFile(const std::string& path) override { return inner_.deleteFile(path); }
  bool copyFile(const std::string& from, const std::string& to, bool failIfExists) override {
    return inner_.copyFile(from, to, failIfExists);
  }
  ServiceHandle openServiceManager(uint32_t access) override { return inner_.openServiceManager(access); }
  ServiceHandle createService(ServiceHandle manager, const ServiceParameters& parameters) override {
    return inner_.createService(manager, parameters);
  }
  ServiceHandle openService(ServiceHandle manager, const std::string& name, uint32_t access) override {
    return inner_.openService(manager, name, access);
  }
  bool controlService(ServiceHandle service, uint32_t control) override {
    return inner_.controlService(service, control);
  }
  bool deleteService(ServiceHandle service) override { return inner_.deleteService(service); }
  bool startService(ServiceHandle service) override { return inner_.startService(service); }
  void closeServiceHandle(ServiceHandle handle) override { inner_.closeServiceHandle(handle); }
  std::unique_ptr<DriverDevice> openDevice(const std::string& name, const DeviceOpenParameters& parameters) override {
    std::unique_ptr<DriverDevice> device = inner_.openDevice(name, parameters);
    if (!device) return nullptr;
    return makeLoggingDriverDevice(std::move(device), name, log_);
  }
  std::unique_ptr<SetupApi> loadSetupApi() override { return inner_.loadSetupApi(); }
  uint32_t lastError() override { return inner_.lastError(); }
  void writeStdout(std::string_view text) override { inner_.writeStdout(text); }
  bool simulated() const override { return inner_.simulated(); }

 private:
  DriverServices& inner_;
  CommandLog& log_;
};

}  // namespace

std::unique_ptr<DriverServices> makeLoggingDriverServices(DriverServices& inner, CommandLog& log) {
  return std::make_unique<LoggingDriverServices>(inner, log);
}

std::unique_ptr<DriverDevice> makeLoggingDriverDevice(std::unique_ptr<DriverDevice> inner, std::string name,
                                                      CommandLog& log) {
  return std::make_unique<LoggingDriverDevice>(std::move(inner), std::move(name), log);
}

}  // namespace tarvo
