#pragma once
// The application object: COM for the main thread, the main form and the message loop.
#include <windows.h>
#include <exception>
#include <string>

class Form;

class Application {
public:
    static Application& Instance();

    void Initialize();                 // COM for the main thread; undone when the object ends
    void CreateForm(Form* form);       // makes it the main form (if none yet), then runs its OnCreate
    void Run();                        // shows the main form unless ShowMainForm is off, loops until it closes
    void ProcessMessages();            // handles every pending message, then returns
    void Terminate();                  // ends Run's loop
    bool Terminated() const { return terminated_; }
    void Minimize();
    void Restore();
    HWND Handle();                     // hidden owner window of the application
    Form* MainForm() const { return mainForm_; }
    std::string ExeName() const;       // full path of the running program
    // Default report of a failure that escaped an event handler: a box with its message.
    void HandleException(const std::exception& e);
    // How many failures HandleException has reported so far.
    int ExceptionsReported() const { return exceptionsReported_; }

    bool ShowMainForm = true;

private:
    Application() = default;
    ~Application();
    bool ProcessMessage();
    Form* mainForm_ = nullptr;
    HWND handle_ = nullptr;
    bool terminated_ = false;
    bool comInitialized_ = false;
    int exceptionsReported_ = 0;
};

// The program-wide application object.
inline Application& App() { return Application::Instance(); }
