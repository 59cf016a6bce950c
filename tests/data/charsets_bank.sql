-- A bank as some keep them: lower-case table names, question text in a
-- one-byte character set, answers as BLOB text, ids of other integer widths.
create table erotiseisn (aa bigint not null, kefalaio smallint, erotisiaa bigint,
  erotisi varchar(8192) character set win1253, eikona varchar(800) character set win1253,
  entry integer, kat1 integer, entry_a integer, kat1_a integer);
create table apantiseisn (aa bigint not null, erotisiaa integer, apantisiaa smallint,
  apantisi blob sub_type text character set utf8, sosto integer);
insert into erotiseisn values (1, 3, 701, 'Ποια είναι η ελληνική κλήση;', 'εικόνα', 1, 1, 1, 1);
insert into apantiseisn values (1, 701, 1, 'SV1ΑΒΓ — πρώτη απάντηση', 0);
insert into apantiseisn values (2, 701, 2, 'Δεύτερη απάντηση με ελληνικά: ωραία', -1);
