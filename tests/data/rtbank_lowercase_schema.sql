-- The two tables as another keeper might declare them: lower-case names,
-- question texts as BLOB text, answers in a one-byte Greek character set.
create table erotiseisn (aa bigint not null, kefalaio integer, erotisiaa integer,
  erotisi blob sub_type text character set utf8, eikona varchar(800) character set utf8,
  entry integer, kat1 integer, entry_a integer, kat1_a integer);
create table apantiseisn (aa bigint not null, erotisiaa bigint, apantisiaa bigint,
  apantisi varchar(8192) character set win1253, sosto integer);
