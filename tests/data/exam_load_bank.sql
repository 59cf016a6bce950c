-- Loading cases. Every question is in the ENTRY set except 105.
-- 100: four answers, answer 2 correct.      101: two answers, answer 1 correct.
-- 102: answers 2 and 4 marked correct.       103: none marked -1 (0, 1, NULL).
-- 104: NULL text, picture and chapter.       105: outside the ENTRY set.
INSERT INTO EROTISEISN VALUES (1, 1, 100, 'Τι είναι το ωμ;', 'pic100', 1, 1, 0, 0);
INSERT INTO EROTISEISN VALUES (2, 1, 101, 'Δύο απαντήσεις', '0', 1, 0, 0, 0);
INSERT INTO EROTISEISN VALUES (3, 2, 102, 'Δύο σωστές', 'b102', 1, 0, 1, 1);
INSERT INTO EROTISEISN VALUES (4, 3, 103, 'Καμία σωστή', '0', 1, 0, 0, 0);
INSERT INTO EROTISEISN VALUES (5, NULL, 104, NULL, NULL, 1, 0, 0, 0);
INSERT INTO EROTISEISN VALUES (6, 4, 105, 'Εκτός συνόλου', '0', 0, 1, 1, 1);
INSERT INTO apantiseisN VALUES (1, 100, 1, 'α1', 0);
INSERT INTO apantiseisN VALUES (2, 100, 2, 'α2', -1);
INSERT INTO apantiseisN VALUES (3, 100, 3, 'α3', 0);
INSERT INTO apantiseisN VALUES (4, 100, 4, 'α4', 0);
INSERT INTO apantiseisN VALUES (5, 101, 1, 'β1', -1);
INSERT INTO apantiseisN VALUES (6, 101, 2, 'β2', 0);
INSERT INTO apantiseisN VALUES (7, 102, 1, 'γ1', 0);
INSERT INTO apantiseisN VALUES (8, 102, 2, 'γ2', -1);
INSERT INTO apantiseisN VALUES (9, 102, 3, 'γ3', 0);
INSERT INTO apantiseisN VALUES (10, 102, 4, 'γ4', -1);
INSERT INTO apantiseisN VALUES (11, 103, 1, 'δ1', 0);
INSERT INTO apantiseisN VALUES (12, 103, 2, 'δ2', 1);
INSERT INTO apantiseisN VALUES (13, 103, 3, 'δ3', NULL);
INSERT INTO apantiseisN VALUES (14, 104, 1, NULL, NULL);
INSERT INTO apantiseisN VALUES (15, 104, 2, 'ε2', -1);
INSERT INTO apantiseisN VALUES (16, 105, 1, 'ζ1', -1);
INSERT INTO apantiseisN VALUES (17, 105, 2, 'ζ2', 0);
