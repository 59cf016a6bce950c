# The sources of this folder, for the build and the fuzz targets.
set(QUESTIONBANK_SOURCES
  AppError.h
  BankCatalogue.cpp BankCatalogue.h
  BankExplanations.cpp BankExplanations.h
  DataPaths.cpp DataPaths.h
  ExamFacts.h
  FbAdmin.cpp FbAdmin.h
  FirebirdEnv.cpp FirebirdEnv.h
  Kefalaia.h
  PicturePath.cpp PicturePath.h
  Question.h
  QuestionVersion.cpp QuestionVersion.h
  SqlQuery.cpp SqlQuery.h
  rtdm.cpp rtdm.h)
