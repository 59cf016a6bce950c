# The sources of this folder, for the build and the fuzz targets.
set(EXAM_SOURCES
  BlockDraw.cpp BlockDraw.h
  Erotiseis.cpp Erotiseis.h
  ExamSession.cpp ExamSession.h
  PaperComposition.h
  PaperDraw.cpp PaperDraw.h
  PaperLoad.cpp PaperLoad.h
  ResultFile.cpp ResultFile.h
  ReviewSheet.cpp ReviewSheet.h
  Scoring.cpp Scoring.h)
