#pragma once

#include <QString>
#include <functional>
#include <memory>

class GridModule;

// How the modules of a subsystem join the main window's menu.
class ModuleMenu {
  public:
    virtual ~ModuleMenu() = default;

    // Makes a menu entry open a grid module after the rights gate.
    virtual void addGridModuleEntry(const QString& menuCaption, const QString& entryCaption,
                                    std::function<std::unique_ptr<GridModule>()> make) = 0;
};
