#pragma once
// The program's message boxes: modal QMessageBox instances, centred on the screen.

#include "BoxService.h"

namespace db
{

class QtBoxService : public BoxService
{
public:
    BoxButton show(const BoxRequest &request) override;
};

} // namespace db
