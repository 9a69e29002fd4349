/*
  090_schema_version.sql - last file: records the version of this schema.
  Raise the number together with any change to the files before this one,
  and add the step that brings the previous version here to db/upgrade.
*/

insert into schema_version (version) values (19);
