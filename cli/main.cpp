#include <QCoreApplication>
#include <QDir>
#include <iostream>
#include <string>
#include <vector>

#include "cli/render_cli.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.emplace_back(argv[i]);
  plim::CliEnvironment environment;
  environment.programPath = QCoreApplication::applicationFilePath().toStdString();
  environment.programFolder = QCoreApplication::applicationDirPath().toStdString();
  environment.tempRoot = QDir::tempPath().toStdString();
  return plim::RunRenderCli(args, environment, std::cout, std::cerr);
}
