// The kept commands of an "apply" and the commands' common base.
#pragma once

#include <memory>

// A command that rebuilds one selected host object; owned by shared pointers made from
// its own class (so the base needs no virtual destructor).
class CommandBase {
public:
    CommandBase() = default;
    virtual bool execute() = 0;
    // Runs execute and marks the command executed, whatever execute gave.
    void run();

    bool executed = false;

protected:
    ~CommandBase() = default;
    CommandBase(const CommandBase&) = default;
    CommandBase& operator=(const CommandBase&) = default;
};

// At most one command of each kind. A slot changes only when a new command is stored
// into it; nothing empties the process-wide Keeper.
class Keeper {
public:
    Keeper();  // logs "keeper constructor"
    Keeper(const Keeper& other) = default;  // shares the commands
    Keeper& operator=(const Keeper& other) = default;
    ~Keeper();  // logs "keeper descructor"

    bool hasAnyCommand() const;

    std::shared_ptr<CommandBase> roof;
    std::shared_ptr<CommandBase> wall;
    std::shared_ptr<CommandBase> floor;
    std::shared_ptr<CommandBase> verticalCover;
    std::shared_ptr<CommandBase> ceiling;
    std::shared_ptr<CommandBase> slab;
};

// The process-wide Keeper, filled by an apply and read after the browser run.
Keeper& GlobalKeeper();
