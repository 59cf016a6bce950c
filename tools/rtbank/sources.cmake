# The sources of this folder, for the build and the fuzz targets.
set(RTBANK_LIB_SOURCES
  BankFile.cpp BankFile.h
  BankReport.cpp BankReport.h
  BankRows.h
  BankRules.cpp BankRules.h
  BankSource.cpp BankSource.h
  Windows1253.cpp Windows1253.h
  RtbankCommand.cpp RtbankCommand.h)
