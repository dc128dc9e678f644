#pragma once

#include <QString>
#include <functional>
#include <memory>

class GridModule;

// What a menu entry says while its module is not part of this program yet.
inline const QString kModuleNotInstalled = QStringLiteral("本功能模块尚未安装");

// How the modules of a subsystem join the main window's menu.
class ModuleMenu {
  public:
    virtual ~ModuleMenu() = default;

    // Makes a menu entry open a grid module after the rights gate.
    virtual void addGridModuleEntry(const QString& menuCaption, const QString& entryCaption,
                                    std::function<std::unique_ptr<GridModule>()> make) = 0;
    // Makes a menu entry run a counter module with a window of its own: `run` is called after the
    // rights gate, and the module is closed when it returns.
    virtual void addCounterModuleEntry(const QString& menuCaption, const QString& entryCaption,
                                       std::function<void()> run) = 0;
};
